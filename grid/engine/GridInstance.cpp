#include "engine/GridInstance.h"

#include "engine/Messages.h"

#include <map>
#include <set>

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
HBLOCK lastHandle = 0;
const std::shared_ptr<GridInstance>* lastBlock = nullptr;

} // namespace

HBLOCK AllocateInstanceBlock()
{
    const HBLOCK h = nextBlock++;
    Blocks().emplace(h, std::make_shared<GridInstance>());
    return h;
}

std::shared_ptr<GridInstance> LockInstanceBlock(HBLOCK handle)
{
    if (handle != 0 && handle == lastHandle) {
        return *lastBlock;
    }
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) {
        return nullptr;
    }
    lastHandle = handle;
    lastBlock = &it->second;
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
    if (handle == lastHandle) {
        lastHandle = 0;
        lastBlock = nullptr;
    }
    return Blocks().erase(handle) != 0;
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
