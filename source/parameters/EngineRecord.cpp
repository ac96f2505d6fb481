/*
 * Copies settings between the value array and the engine's record in both directions, following
 * the member pointer in each table row.
 */
#include "parameters/EngineRecord.h"

namespace velloran
{

dsp::TubeParameters engineRecordOf (const ParameterValues& values) noexcept
{
    dsp::TubeParameters record;
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& field = parameterTable[i].field;
        // The table's static_assert guarantees that exactly one pointer is set. Power at 1 is
        // inverted, so powerOff becomes (true != true), false.
        if (field.number != nullptr)
            record.*field.number = values[i];
        else
            record.*field.flag = (values[i] >= 0.5f) != field.inverted;
    }
    return record;
}

ParameterValues parameterValuesOf (const dsp::TubeParameters& record) noexcept
{
    ParameterValues values {};
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& field = parameterTable[i].field;
        values[i] = field.number != nullptr ? record.*field.number : (record.*field.flag != field.inverted ? 1.0f : 0.0f);
    }
    return values;
}

} // namespace velloran
