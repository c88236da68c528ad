#include "platform/xml/TransformWatch.h"

#include <libxml/xmlmemory.h>
#include <libxslt/xsltInternals.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pixtora::xml_detail {
namespace {

thread_local TransformWatch* tWatch = nullptr;

// How many calls of MayGoOn pass between two readings of the clock, and how many
// allocations between two calls of MayGoOn: a reading costs a system call, and even a
// transformation that only allocates reads it again within milliseconds.
constexpr int kCallsPerClockReading = 1024;
constexpr int kAllocationsPerQuestion = 16;
// How many times its budget a transformation may hold before allocations are refused.
constexpr std::uint64_t kRefusedFromBudgets = 3;

std::chrono::nanoseconds ThreadProcessorTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The size of a block as the C library counts it, which is also what it gives back
// when the block is freed.
std::size_t BlockSize(void* block) { return ::malloc_usable_size(block); }

void* Allocate(std::size_t size) {
    TransformWatch* watch = tWatch;
    if (watch == nullptr) return std::malloc(size);
    if (!watch->MayTake(size)) return nullptr;
    void* block = std::malloc(size);
    if (block != nullptr) watch->Took(BlockSize(block));
    return block;
}

void* Reallocate(void* block, std::size_t size) {
    TransformWatch* watch = tWatch;
    if (watch == nullptr) return std::realloc(block, size);
    const std::size_t before = BlockSize(block);
    if (!watch->MayTake(size > before ? size - before : 0)) return nullptr;
    void* moved = std::realloc(block, size);
    if (moved != nullptr) {
        watch->Gave(before);
        watch->Took(BlockSize(moved));
    }
    return moved;
}

void Free(void* block) {
    TransformWatch* watch = tWatch;
    if (watch != nullptr && block != nullptr) watch->Gave(BlockSize(block));
    std::free(block);
}

char* Duplicate(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(Allocate(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

TransformWatch::TransformWatch(const TransformLimits& limits)
    : limits_(limits),
      deadline_(ThreadProcessorTime() + limits.processorTime),
      usualLimit_(static_cast<std::int64_t>(std::min<std::uint64_t>(limits.memory, INT64_MAX))),
      untilClockReading_(kCallsPerClockReading),
      untilQuestion_(kAllocationsPerQuestion),
      enclosing_(tWatch) {
    tWatch = this;
}

TransformWatch::~TransformWatch() { tWatch = enclosing_; }

TransformWatch* TransformWatch::Current() { return tWatch; }

void TransformWatch::Watch(_xsltTransformContext* context) {
    context_ = context;
    if (ended_) End();
}

bool TransformWatch::MayGoOn() {
    if (ended_) return false;
    // What the question does may allocate through the libraries: it is not asked again.
    if (asking_) return true;
    asking_ = true;
    const bool goOn = AskWhetherToGoOn();
    asking_ = false;
    if (!goOn) End();
    return goOn;
}

bool TransformWatch::AskWhetherToGoOn() {
    if (limits_.keepRunning) {
        try {
            if (!limits_.keepRunning()) return false;
        } catch (...) {
            return false;
        }
    }
    if (--untilClockReading_ > 0) return true;
    untilClockReading_ = kCallsPerClockReading;
    return ThreadProcessorTime() < deadline_;
}

bool TransformWatch::MayTakeSlowly(std::size_t bytes) {
    if (untilQuestion_ <= 0) {
        untilQuestion_ = kAllocationsPerQuestion;
        MayGoOn();
    }
    const std::uint64_t holding = held_ < 0 ? 0 : static_cast<std::uint64_t>(held_);
    const std::uint64_t budget = limits_.memory;
    const std::uint64_t refusedFrom =
        budget > UINT64_MAX / kRefusedFromBudgets ? UINT64_MAX : budget * kRefusedFromBudgets;
    if (bytes > refusedFrom || holding > refusedFrom - bytes) {
        End();
        return false;
    }
    if (!ended_ && holding + bytes > budget) End();
    return true;
}

void TransformWatch::End() {
    ended_ = true;
    usualLimit_ = -1;
    if (context_ == nullptr) return;
    context_->state = XSLT_STATE_STOPPED;
    context_->opCount = context_->opLimit;
    if (context_->xpathCtxt != nullptr) context_->xpathCtxt->opCount = context_->xpathCtxt->opLimit;
}

void InstallTransformWatch() { xmlMemSetup(Free, Allocate, Reallocate, Duplicate); }

}  // namespace pixtora::xml_detail
