// Where an analog stick's centre lies, with the help text shown for it.
#pragma once

namespace Korvane::Touch::Analog {

struct AnalogPlacement {
  enum EAnalogPlacement { eFixed = 0, eAdaptative = 1, eDynamic = 2 };
  static constexpr const char* tooltip =
      "Fixed : Fixed center\n"
      "Adaptative : The center appear where the interraction begins\n"
      "Dynamic : Like adaptative but the center will move if the interaction overflow the "
      "min/max analog positions";
};

}  // namespace Korvane::Touch::Analog
