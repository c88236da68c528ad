#pragma once

// What bounds a transformation while it runs. libxslt counts instructions and libxml2
// XPath steps, but a few instructions can take gigabytes (a string or a result tree that
// doubles) or minutes of work between two instructions (a key or a number over many
// nodes). The watch sees the memory the libraries take on the transformation's thread,
// through their allocator, and the processor time that thread spends; it asks whether
// the transformation is still wanted between instructions and as it takes memory.
//
// A transformation past its memory or time, or no longer wanted, ends at once: the
// watch stops it and spends what is left of its operations, so libxslt unwinds at its
// next instruction and libxml2 at the next step of an XPath expression, the ways both
// end a transformation past its operations. An allocation that would bring the memory
// to three times the budget, which only work within one step can take, is refused.
// Refusing is the last resort: libxml2 and libxslt do not survive every refused
// allocation alike.

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/xml/XmlDocument.h"

struct _xsltTransformContext;

namespace pixtora::xml_detail {

class TransformWatch {
public:
    // Watches the transformation that the calling thread runs while the watch lives.
    explicit TransformWatch(const TransformLimits& limits);
    ~TransformWatch();
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;

    // The watch of the calling thread, or null when it runs no transformation.
    static TransformWatch* Current();
    // The transformation's context, which the watch stops when it ends; null once the
    // context is gone.
    void Watch(_xsltTransformContext* context);

    // False once the transformation is to end: it ran out of memory or processor time,
    // or was asked to end. Asks the limits' question every time and the clock every so
    // often; once false, false for good.
    bool MayGoOn();
    // Whether the libraries may take bytes more memory on this thread: false when they
    // would hold three times the budget. Holding more than the budget ends the
    // transformation; now and then MayGoOn is asked.
    bool MayTake(std::size_t bytes) {
        // Most allocations fit well within the budget and need no question.
        if (--untilQuestion_ > 0 && bytes <= kUsualBytes && held_ + static_cast<std::int64_t>(bytes) <= usualLimit_) {
            return true;
        }
        return MayTakeSlowly(bytes);
    }
    // Counts memory the libraries took, or gave back, on this thread.
    void Took(std::size_t bytes) { held_ += static_cast<std::int64_t>(bytes); }
    void Gave(std::size_t bytes) { held_ -= static_cast<std::int64_t>(bytes); }

    // True once the watch ended the transformation.
    bool ended() const { return ended_; }

private:
    // Allocations smaller than this are checked on the fast path.
    static constexpr std::size_t kUsualBytes = std::size_t{1} << 40;

    bool MayTakeSlowly(std::size_t bytes);
    bool AskWhetherToGoOn();
    // Ends the transformation: stops it and spends its operations.
    void End();

    const TransformLimits& limits_;
    // Memory the libraries hold now beyond what they held when the watch began; less
    // than nothing when they gave back what they had before.
    std::int64_t held_ = 0;
    // The thread's processor time past which the transformation ends.
    std::chrono::nanoseconds deadline_;
    // Memory up to which an allocation needs no further check: the budget, or less than
    // nothing once the transformation has ended.
    std::int64_t usualLimit_;
    // Calls of MayGoOn until the clock is read again, and allocations until MayGoOn is
    // called for them.
    int untilClockReading_;
    int untilQuestion_;
    _xsltTransformContext* context_ = nullptr;
    bool asking_ = false;
    bool ended_ = false;
    TransformWatch* enclosing_;
};

// Makes libxml2 and libxslt allocate through the watches. Called once, before the
// libraries are initialised; blocks stay those of the C library, so what was allocated
// before is freed alike.
void InstallTransformWatch();

}  // namespace pixtora::xml_detail
