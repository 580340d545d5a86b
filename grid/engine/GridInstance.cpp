#include "engine/GridInstance.h"

#include "engine/Messages.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace tabulon {

namespace {

std::map<HBLOCK, std::shared_ptr<GridInstance>>& Blocks()
{
    static std::map<HBLOCK, std::shared_ptr<GridInstance>> blocks;
    return blocks;
}

std::set<HBLOCK>& Snapshots()
{
    static std::set<HBLOCK> snapshots;
    return snapshots;
}

HBLOCK nextBlock = 0x10;

// The block locked last (map nodes stay where they are until erased).
const std::shared_ptr<GridInstance>* lastBlock = nullptr;

// Blocks freed while pinned. A pin is a plain pointer: a message to a grid costs no share of the block's
// ownership, only a freed block that a message still holds is kept.
std::vector<std::shared_ptr<GridInstance>> retired;

bool Pinned(const GridInstance* block)
{
    const auto& p = detail::pinned;
    return std::find(p.blocks.begin(), p.blocks.begin() + p.count, block) != p.blocks.begin() + p.count;
}

void Remember(HBLOCK handle, const std::shared_ptr<GridInstance>* block)
{
    detail::lastHandle = handle;
    lastBlock = block;
    detail::lastInstance = block ? block->get() : nullptr;
}

} // namespace

namespace detail {

PinnedBlocks pinned;
HBLOCK lastHandle = 0;
GridInstance* lastInstance = nullptr;

GridInstance* LookUpBlock(HBLOCK handle)
{
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) {
        return nullptr;
    }
    Remember(handle, &it->second);
    return it->second.get();
}

// Lets freed blocks go that no message holds any more; taken out first, as a block's end may free others.
void ReleaseUnheld()
{
    std::vector<std::shared_ptr<GridInstance>> unheld;
    for (auto& block : retired) {
        if (!Pinned(block.get())) {
            unheld.push_back(std::move(block));
        }
    }
    std::erase(retired, nullptr);
    pinned.freedWhilePinned = !retired.empty();
}

} // namespace detail

HBLOCK AllocateInstanceBlock()
{
    const HBLOCK h = nextBlock++;
    Blocks().emplace(h, std::make_shared<GridInstance>());
    return h;
}

std::shared_ptr<GridInstance> LockInstanceBlock(HBLOCK handle)
{
    if (handle != 0 && handle == detail::lastHandle) {
        return *lastBlock;
    }
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) {
        return nullptr;
    }
    Remember(handle, &it->second);
    return it->second;
}

HBLOCK AllocateSnapshotBlock(const GridInstance& layout)
{
    const HBLOCK h = nextBlock++;
    Blocks().emplace(h, std::make_shared<GridInstance>(layout));
    Snapshots().insert(h);
    return h;
}

bool IsSnapshotBlock(HBLOCK handle)
{
    return Snapshots().count(handle) != 0;
}

std::shared_ptr<GridInstance> TakeSnapshotBlock(HBLOCK handle)
{
    if (!IsSnapshotBlock(handle)) {
        return nullptr;
    }
    std::shared_ptr<GridInstance> block = LockInstanceBlock(handle);
    FreeInstanceBlock(handle);
    return block;
}

bool FreeInstanceBlock(HBLOCK handle)
{
    Snapshots().erase(handle);
    if (handle == detail::lastHandle) {
        Remember(0, nullptr);
    }
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) {
        return false;
    }
    if (Pinned(it->second.get())) {
        retired.push_back(std::move(it->second));
        detail::pinned.freedWhilePinned = true;
    }
    Blocks().erase(it);
    return true;
}

std::size_t LiveInstanceBlocks()
{
    return Blocks().size();
}

LRESULT FreeInstance(HBLOCK handle)
{
    if (handle == 0) {
        return TBERR_OK;
    }
    // The block owns its columns, texts, rows, attribute store and menu outright; dropping it frees them all.
    return FreeInstanceBlock(handle) ? TBERR_OK : TBERR_LOCK;
}

} // namespace tabulon
