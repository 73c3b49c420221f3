#include "data/ProcessReset.h"

#include "data/DataStorage.h"
#include "platform/core/Engine.h"

namespace game {

void ResetProcessState() {
    platform::ProcessState::ResetAll();

    // Every game class that holds static state resets here, one line each.
    DataStorage::ResetStatics();
}

}  // namespace game
