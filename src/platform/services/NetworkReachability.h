// Whether the device has a network connection now.
#pragma once

namespace tp {

class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    // True when some network (carrier or local) is reachable.
    virtual bool IsReachable() const = 0;
};

}  // namespace tp
