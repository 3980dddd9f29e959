/*
 * Trigger bodies that only log their call. HapticsManager::Trigger asks IsHapticsAvailable first,
 * so through it these run only when a derived handler reports haptics available but leaves that
 * trigger as it is.
 */
#include "Z_External/KorvaneFramework/input/HapticsHandler.h"

#include "Z_External/KorvaneFramework/core/Log.h"

namespace Korvane::Mobile::Haptics {
namespace {
void Note(const char* text) { Log::LogMsg(Log::eMsg, "Haptics_Base", text); }
}  // namespace

void HapticsHandler::TriggerSelectionChange() { Note("TriggerSelectionChange"); }
void HapticsHandler::TriggerImpactLight() { Note("TriggerImpactLight"); }
void HapticsHandler::TriggerImpactMedium() { Note("TriggerImpactMedium"); }
void HapticsHandler::TriggerImpactHeavy() { Note("TriggerImpactHeavy"); }
void HapticsHandler::TriggerNotifySuccess() { Note("TriggerNotifSuccess"); }
void HapticsHandler::TriggerNotifyFailure() { Note("TriggerNotifFailure"); }

}  // namespace Korvane::Mobile::Haptics
