#pragma once

/** A value that follows its target linearly at `rate` units per second and stops on it. */
template <typename T> class AnimVar
{
public:
    explicit AnimVar(T start = T(), T rateValue = T(1)) : current(start), target(start), rate(rateValue) {}
    virtual ~AnimVar() = default;

    /** Moves `current` toward `target` by one time step of dt seconds. */
    void update(double dt)
    {
        if (target == current) return;
        const T direction = (target < current) ? T(-1) : T(1);
        current += direction * rate * dt;
        if ((direction < T(0) && current < target) || (direction > T(0) && current > target)) current = target;
    }

    T current;
    T target;
    T rate;
};
