#include "app/bodyguard/BodyguardProduct.h"

#include "app/common/AppStartup.h"

namespace App {

Engine::ProductInfo BodyguardProduct() {
  Engine::ProductInfo p;
  p.name = "Bodyguard";
  p.programName = "bodyguard";
  p.dataFolderName = "bodyguard";
  p.installedDataDir = "../share/bodyguard";
  // Every recording made so far begins so; they all still replay.
  p.recordingMagic = "bodyguard-input 1";
  p.readableRecordingMagics = {"bodyguard-input 1"};
  return FromSourceTree(p);
}

}  // namespace App
