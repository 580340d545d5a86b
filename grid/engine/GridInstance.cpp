#include "engine/GridInstance.h"

#include "engine/Messages.h"

#include <map>

namespace tabulon {

namespace {

std::map<HBLOCK, std::shared_ptr<GridInstance>>& Blocks()
{
    static std::map<HBLOCK, std::shared_ptr<GridInstance>> blocks;
    return blocks;
}

HBLOCK nextBlock = 0x10;

} // namespace

HBLOCK AllocateInstanceBlock()
{
    const HBLOCK h = nextBlock++;
    Blocks().emplace(h, std::make_shared<GridInstance>());
    return h;
}

std::shared_ptr<GridInstance> LockInstanceBlock(HBLOCK handle)
{
    auto it = Blocks().find(handle);
    return it == Blocks().end() ? nullptr : it->second;
}

bool FreeInstanceBlock(HBLOCK handle)
{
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
