/*
 * Keeps a list of the live MainControl objects: the constructor appends, the destructor removes,
 * and All hands it out.
 */
#include "popups/MainControl.h"

#include <algorithm>

namespace tp {
namespace {
std::vector<MainControl*>& Marks() {
    static std::vector<MainControl*> marks;
    return marks;
}
}  // namespace

MainControl::MainControl() {
    Marks().push_back(this);
}

MainControl::~MainControl() {
    std::erase(Marks(), this);
}

const std::vector<MainControl*>& MainControl::All() {
    return Marks();
}

}  // namespace tp
