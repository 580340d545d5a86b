#include "app/core/NeighbourServices.h"

namespace core {

NeighbourServices& Neighbours()
{
    static NeighbourServices services;
    return services;
}

} // namespace core
