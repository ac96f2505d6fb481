#pragma once

#include "settings/CompareSlots.h"

namespace velloran
{

// What the comparison strip shows and changes: the settings slots and the copy
// between them, undo and redo with their availability, and the "Δ" monitor.
// The processor provides it. Message thread.
class ComparisonModel
{
public:
    virtual ~ComparisonModel() = default;

    virtual CompareSlots::Slot getActiveSlot() const = 0;
    virtual void selectSlot (CompareSlots::Slot slot) = 0;
    virtual void copyActiveSlotToOther() = 0;

    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;

    virtual bool isDeltaMonitorOn() const = 0;
    virtual void setDeltaMonitorOn (bool shouldBeOn) = 0;
};

} // namespace velloran
