/*
 * Runs a function on a pthread whose stack has kStackSize bytes, and waits for it. The function
 * travels to the new thread on the heap, and the thread frees it. The joinable flag tells whether
 * a thread is still to be joined; moving hands that duty over.
 */
#include "common/thread.h"

#include <memory>
#include <system_error>
#include <utility>

namespace quorvel {

namespace {

// Owns the attributes for the time of the start.
class TAttributes {
 public:
  TAttributes() {
    if (const int error = pthread_attr_init(&attributes_); error != 0) {
      throw std::system_error(error, std::generic_category(), "pthread_attr_init");
    }
  }
  TAttributes(const TAttributes&) = delete;
  TAttributes& operator=(const TAttributes&) = delete;
  ~TAttributes() { pthread_attr_destroy(&attributes_); }

  pthread_attr_t* Get() { return &attributes_; }

 private:
  pthread_attr_t attributes_;
};

void* Run(void* body) {
  const std::unique_ptr<std::function<void()>> own(static_cast<std::function<void()>*>(body));
  (*own)();
  return nullptr;
}

}  // namespace

TThread::TThread(std::function<void()> body) {
  TAttributes attributes;
  if (const int error = pthread_attr_setstacksize(attributes.Get(), kStackSize); error != 0) {
    throw std::system_error(error, std::generic_category(), "pthread_attr_setstacksize");
  }
  auto own = std::make_unique<std::function<void()>>(std::move(body));
  if (const int error = pthread_create(&thread_, attributes.Get(), Run, own.get()); error != 0) {
    throw std::system_error(error, std::generic_category(), "pthread_create");
  }
  // Released only once the start has succeeded: after a failure `own` still frees the function,
  // while after a success Run does.
  static_cast<void>(own.release());
  joinable_ = true;
}

TThread::TThread(TThread&& other) noexcept
    : thread_(other.thread_), joinable_(std::exchange(other.joinable_, false)) {}

TThread& TThread::operator=(TThread&& other) noexcept {
  // Waits for the thread held so far, whose handle the next line overwrites.
  Join();
  thread_ = other.thread_;
  joinable_ = std::exchange(other.joinable_, false);
  return *this;
}

void TThread::Join() noexcept {
  // Clearing the flag first makes a second call, or one on a moved-from object, return at once.
  if (!std::exchange(joinable_, false)) return;
  pthread_join(thread_, nullptr);
}

}  // namespace quorvel
