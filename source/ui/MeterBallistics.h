#pragma once

namespace velloran
{

// A level meter's movement between the editor's ticks: it rises fast toward a louder
// reading and falls slowly from a quieter one.
class MeterBallistics
{
public:
    // One tick with the newest peak reading; the level the meter shows now.
    float follow (float reading) noexcept
    {
        const float speed = level < reading ? 0.65f : 0.14f;
        level += speed * (reading - level);
        return level;
    }

    float getLevel() const noexcept { return level; }

private:
    float level = 0.0f;
};

} // namespace velloran
