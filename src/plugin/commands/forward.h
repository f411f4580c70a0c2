#pragma once
// The types the command headers take by reference, named without their headers.

namespace kf::cli {
class Context;  // sdk/cli/cli.h
}  // namespace kf::cli

namespace kf::terminal {
class UI;  // sdk/terminal/ui.h
}  // namespace kf::terminal

namespace kf::sdk {
class PluginContext;  // sdk/plugin/plugin_context.h
}  // namespace kf::sdk

namespace kf::plugin::resources {
class RunHead;  // plugin/resources/run_head.h
}  // namespace kf::plugin::resources
