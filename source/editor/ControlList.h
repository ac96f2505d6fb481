#pragma once

#include "editor/ParameterControl.h"

#include <vector>

namespace velloran
{

// Every parameter control the editor shows, in the order they are made and
// drawn. A parameter's control is one entry here and one place in the layout
// (editor/EditorLayout.cpp).
const std::vector<ControlEntry>& editorControls();

} // namespace velloran
