// The controls of a form: paint box, speed button, panel, label, check box, bevel; one header
// each, gathered here for the editor.
#pragma once

#include "toolkit/Bevel.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Control.h"
#include "toolkit/Label.h"
#include "toolkit/PaintBox.h"
#include "toolkit/Panel.h"
#include "toolkit/SpeedButton.h"
