#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "pgn/match/engines.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

struct TCodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct TMatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct TMatchContextDeleter {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct TJitStackDeleter {
  void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

std::string PcreErrorText(int code) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  pcre2_get_error_message(code, buffer.data(), buffer.size());
  return reinterpret_cast<const char*>(buffer.data());
}

constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackLimit = 256 * 1024 * 1024;

// PCRE2, compiled to machine code where the platform allows it.
class TBacktrackingMatcher final : public TMatcher {
 public:
  explicit TBacktrackingMatcher(std::string_view pattern) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0,
                              &errorCode, &errorOffset, nullptr));
    if (!code_) {
      throw ERegexError(PcreErrorText(errorCode) + " at offset " + std::to_string(errorOffset));
    }
    // Without JIT support the interpreter serves, only slower.
    jitCompiled_ = pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE) == 0;
    std::uint32_t captureCount = 0;
    pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &captureCount);
    captureCount_ = static_cast<int>(captureCount);
    matchData_.reset(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
    context_.reset(pcre2_match_context_create(nullptr));
    if (!matchData_ || !context_) throw EOutOfMemory("Out of memory");
    // No limit may make a match that the rules allow go unfound.
    constexpr auto kUnlimited = std::numeric_limits<std::uint32_t>::max();
    pcre2_set_match_limit(context_.get(), kUnlimited);
    pcre2_set_depth_limit(context_.get(), kUnlimited);
    pcre2_set_heap_limit(context_.get(), kUnlimited);
  }

 protected:
  bool Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
            std::size_t& matchEnd) override {
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
    int result = PCRE2_ERROR_JIT_STACKLIMIT;
    if (jitCompiled_ && HasJitStack()) {
      result = pcre2_jit_match(code_.get(), bytes, subject.size(), start, 0, matchData_.get(),
                               context_.get());
      if (result == PCRE2_ERROR_JIT_STACKLIMIT && TakeLargeJitStack()) {
        result = pcre2_jit_match(code_.get(), bytes, subject.size(), start, 0, matchData_.get(),
                                 context_.get());
      }
    }
    // The interpreter keeps its backtracking state on the heap, so it
    // finishes what the JIT's stack cannot hold, or matches where no JIT
    // stack can be had.
    if (result == PCRE2_ERROR_JIT_STACKLIMIT) {
      result = pcre2_match(code_.get(), bytes, subject.size(), start, PCRE2_NO_JIT,
                           matchData_.get(), context_.get());
    }
    if (result == PCRE2_ERROR_NOMATCH) return false;
    if (result == PCRE2_ERROR_NOMEMORY || result == PCRE2_ERROR_HEAPLIMIT) {
      throw EOutOfMemory("Out of memory");
    }
    if (result < 0) throw ERegexError(PcreErrorText(result));
    subject_ = subject;
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(matchData_.get());
    matchStart = offsets[0];
    matchEnd = offsets[1];
    return true;
  }

  std::string_view Capture(int group) const override {
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(matchData_.get());
    const PCRE2_SIZE start = offsets[2 * group];
    if (start == PCRE2_UNSET) return {};
    return subject_.substr(start, offsets[2 * group + 1] - start);
  }

  void Captures(std::span<std::string_view> texts) const override {
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(matchData_.get()) + 2;
    for (std::string_view& text : texts) {
      text = offsets[0] == PCRE2_UNSET ? std::string_view{}
                                       : subject_.substr(offsets[0], offsets[1] - offsets[0]);
      offsets += 2;
    }
  }

  int CaptureCount() const override { return captureCount_; }

 private:
  // The JIT's stack lies on the heap, never on the machine stack, which a
  // small stack limit may leave too short for the 32 KiB that PCRE2 would
  // take there: first kJitStackStart bytes, as many, made at the first
  // match; from the first match that runs out of them on, one that grows to
  // kJitStackLimit. False when the first cannot be had.
  bool HasJitStack() {
    if (!jitStack_) {
      jitStack_.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackStart, nullptr));
      if (!jitStack_) return false;
      pcre2_jit_stack_assign(context_.get(), nullptr, jitStack_.get());
    }
    return true;
  }

  // Whether the large stack is there now for the first time; if it cannot
  // be had, matches that need more than the first go to the interpreter.
  bool TakeLargeJitStack() {
    if (std::exchange(largeStackTried_, true)) return false;
    std::unique_ptr<pcre2_jit_stack, TJitStackDeleter> large(
        pcre2_jit_stack_create(kJitStackStart, kJitStackLimit, nullptr));
    if (!large) return false;
    jitStack_ = std::move(large);
    pcre2_jit_stack_assign(context_.get(), nullptr, jitStack_.get());
    return true;
  }

  std::unique_ptr<pcre2_code, TCodeDeleter> code_;
  std::unique_ptr<pcre2_match_data, TMatchDataDeleter> matchData_;
  std::unique_ptr<pcre2_match_context, TMatchContextDeleter> context_;
  std::unique_ptr<pcre2_jit_stack, TJitStackDeleter> jitStack_;
  bool jitCompiled_ = false;
  bool largeStackTried_ = false;
  int captureCount_ = 0;
  std::string_view subject_;
};

}  // namespace

std::unique_ptr<TMatcher> CompileBacktracking(std::string_view pattern) {
  return std::make_unique<TBacktrackingMatcher>(pattern);
}

}  // namespace quorvel
