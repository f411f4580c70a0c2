#pragma once
// The JSON codec of described records (model/record_info.h): ToJson and FromJson
// over the tree, DecodeJSON from text, Marshal and MarshalIndent to text,
// MarshalIndentTo onto a stream. Only the files that instantiate it include this;
// everything else declares what it needs through model/codec.h, instantiated once
// in model/codec.cpp.
// The parts: the tree both ways (record_tree.h), decoding from text
// (record_decode.h), writing text whole or streamed (record_write.h).
#include "model/record_decode.h"
#include "model/record_tree.h"
#include "model/record_write.h"
