#pragma once
// The access rules both host repositories share: the record is loaded once, on
// first use, under the repository's reader/writer lock; every change takes our
// runs' lock on the file, reads the file again, applies itself to what the file
// now holds and saves that, so a change another run made meanwhile is kept; load
// and save errors go to the owner's error action.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

#include "sdk/configuration/persistor.h"

namespace kf::configuration {

// Receives the message of a load or save error. May throw to end the run.
using OnError = std::function<void(const std::string& message)>;

template <class Data>
class recordRepository {
 public:
  // `initial` builds the record before the first load; it may ask the persistor
  // whether the file exists yet.
  recordRepository(std::unique_ptr<Persistor> persistor, OnError onError, Data (*initial)(Persistor&))
      : persistor_(std::move(persistor)),
        initial_(initial),
        data_(initial(*persistor_)),
        onError_(std::move(onError)) {}

  template <class F>
  auto read(F&& f) const {
    std::shared_lock guard(lock_);
    ensureLoaded();
    return f(static_cast<const Data&>(data_));
  }

  template <class F>
  void write(F&& f) {
    std::unique_lock guard(lock_);
    ensureLoaded();
    Result<FileLock::Hold> hold = persistor_->Lock();
    reloadHeld();
    f(data_);
    Status saved = persistor_->Save(data_);
    if (!saved) report(saved.error().message);
  }

  // Takes our runs' lock on the file and reads the file again: until the hold
  // ends, what the repository answers is what the file holds, and no other run
  // of ours changes it. Without the lock (see FileLock::Acquire) the error.
  Result<FileLock::Hold> holdAndReload() {
    std::unique_lock guard(lock_);
    ensureLoaded();
    Result<FileLock::Hold> hold = persistor_->Lock();
    reloadHeld();
    return hold;
  }

 private:
  // A file that cannot be read or decoded now leaves the record as it was loaded.
  void reloadHeld() {
    Data fresh = initial_(*persistor_);
    if (persistor_->Read(fresh)) data_ = std::move(fresh);
  }

  void ensureLoaded() const {
    std::optional<std::string> failure;
    // The error action runs outside call_once: should it throw, the load still
    // counts as done and is never repeated.
    std::call_once(loaded_, [&] {
      Status st = persistor_->Load(data_);
      if (!st) failure = st.error().message;
    });
    if (failure) report(*failure);
  }

  void report(const std::string& message) const {
    if (onError_) onError_(message);
  }

  std::unique_ptr<Persistor> persistor_;
  Data (*initial_)(Persistor&);
  mutable Data data_;
  mutable std::once_flag loaded_;
  mutable std::shared_mutex lock_;
  OnError onError_;
};

}  // namespace kf::configuration
