// Anything stepped once per frame; dt is the frame time in seconds.
#pragma once

class CUpdatable {
public:
    CUpdatable() = default;
    virtual ~CUpdatable() = default;
    virtual void Update(float dt) = 0;
};
