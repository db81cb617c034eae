#pragma once

namespace zarn {

// A frame's elapsed milliseconds as the world's steps: 16 ms while more
// than 16 remain, then the remainder (which may be 0), so physics and action
// timing stay the same at any frame rate.
template <typename Step>
void forEachFrameStep(float elapsedMs, Step&& step)
{
    float t = elapsedMs;
    while (t > 16.0f) {
        step(16.0f);
        t -= 16.0f;
    }
    step(t);
}

} // namespace zarn
