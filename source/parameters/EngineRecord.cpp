#include "parameters/EngineRecord.h"

namespace velloran
{

namespace
{
using Record = dsp::TubeParameters;

// What a parameter is in the record: a number, or a flag (possibly inverted).
struct Field
{
    float Record::*number = nullptr;
    bool Record::*flag = nullptr;
    bool inverted = false;
};

// In the parameter table's order.
// clang-format off
constexpr std::array<Field, numParameters> fields { {
    { &Record::drive },
    { &Record::h2 },
    { &Record::h3 },
    { &Record::h4 },
    { &Record::h5 },
    { &Record::mix },
    { &Record::outputGainDb },
    { &Record::warmth },
    { nullptr, &Record::tubeEq },
    { nullptr, &Record::autoGain },
    { nullptr, &Record::oversample4x },
    { nullptr, &Record::powerOff, true },
    { nullptr, &Record::antiImd },
} };
// clang-format on
} // namespace

dsp::TubeParameters engineRecordOf (const ParameterValues& values) noexcept
{
    Record record;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const auto& field = fields[i];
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
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const auto& field = fields[i];
        values[i] = field.number != nullptr ? record.*field.number : (record.*field.flag != field.inverted ? 1.0f : 0.0f);
    }
    return values;
}

} // namespace velloran
