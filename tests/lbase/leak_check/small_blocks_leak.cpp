// Run under AddressSanitizer by ctest: the leak check at exit still finds a
// record of the small-block pool that nothing reaches ("drop"), while the
// regions whose blocks all came back and a record that a global holds
// ("keep") are no leak.
#include <cstring>
#include <string>
#include <vector>

#include "lbase/small_blocks.h"

namespace {

void* g_kept = nullptr;

// The only copy of the block's address lives in this call's frame.
[[gnu::noinline]] void TakeAndDrop() {
    void* p = DovSmallBlocks::Take(48);
    std::memset(p, 1, 48);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "keep")
        g_kept = DovSmallBlocks::Take(48);
    else if (mode == "drop")
        TakeAndDrop();
    else
        return 2;
    // Several chunks of another class in later regions, all given back.
    std::vector<void*> blocks;
    for (int i = 0; i < 600; ++i) blocks.push_back(DovSmallBlocks::Take(200));
    for (void* p : blocks) DovSmallBlocks::Give(p, 200);
    return 0;
}
