/*
 * Maps a climate step to its row of columns, throwing VbError for steps outside 0 to 6.
 */
#include "engine/StepColumns.h"

#include "platform/basic/Variant.h"

namespace dv::engine {

const StepColumns& ColumnsOf(int16_t climateStep)
{
    if (climateStep < 0 || climateStep >= int16_t(kStepColumns.size()))
        throw VbError(err::SubscriptRange);
    return kStepColumns[size_t(climateStep)];
}

}  // namespace dv::engine
