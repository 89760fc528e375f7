// GlContextLoss: once the GL context is lost (a phone gives up its surface, the window's
// context is made anew), the names its objects had mean nothing: the new context may
// already have handed the same numbers to other objects, so deleting them would delete
// someone else's. While a GlContextLoss::Forget is alive, every owner of GL objects
// (renderer, passes, programs, meshes, targets, the UI renderer) lets go of its names in
// its destructor or release without deleting anything. Every new owner of GL names checks
// namesLost() before its glDelete* calls.
#pragma once

namespace platform {

class GlContextLoss {
public:
    class Forget {
    public:
        Forget() { ++depth(); }
        ~Forget() { --depth(); }
        Forget(const Forget&) = delete;
        Forget& operator=(const Forget&) = delete;
    };
    static bool namesLost() { return depth() > 0; }

private:
    static int& depth() {
        static int d = 0;
        return d;
    }
};

} // namespace platform
