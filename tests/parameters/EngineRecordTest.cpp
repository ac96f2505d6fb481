#include "parameters/EngineRecord.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{

// Every parameter reaches its own field of the engine's record and comes back from
// it: a value changed in one parameter changes the record, and the round trip
// returns every value, "power" as the inverse of powerOff.
TEST (EngineRecord, EachParameterIsOneFieldAndComesBack)
{
    ParameterValues base {};
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = parameterTable[i].kind == ParameterKind::onOff ? 0.0f : 0.125f * (float) (i + 1);

    for (size_t i = 0; i < base.size(); ++i)
    {
        auto changed = base;
        changed[i] = parameterTable[i].kind == ParameterKind::onOff ? 1.0f : -1.0f;
        EXPECT_NE (engineRecordOf (changed), engineRecordOf (base)) << parameterTable[i].id;
        EXPECT_EQ (parameterValuesOf (engineRecordOf (changed)), changed) << parameterTable[i].id;
    }

    ParameterValues on {};
    on[(size_t) Parameter::power] = 0.5f; // a switch is on from 0.5
    EXPECT_FALSE (engineRecordOf (on).powerOff);
    on[(size_t) Parameter::power] = 0.49f;
    EXPECT_TRUE (engineRecordOf (on).powerOff);
}

} // namespace
} // namespace velloran
