// Describes one build option: the platforms it applies to, a tooltip and a label.
#pragma once

#include <string>
#include <utility>

namespace Korvane {

class DefineSettings {
 public:
  enum EDefinePlatform { eAndroid = 1, eIOS = 2, eAll = 2147483647 };

  EDefinePlatform supportedPlatform;
  std::string tooltip;
  int label;

  DefineSettings(EDefinePlatform platform, std::string defineTooltip, int labelIndex)
      : supportedPlatform(platform), tooltip(std::move(defineTooltip)), label(labelIndex) {}
};

}  // namespace Korvane
