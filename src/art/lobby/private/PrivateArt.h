#pragma once
// The pictures of the private-table screens: the stake chip and its lit ring, the keypad's key,
// the room-code plate and the lock badge of the room dialog. Registered by the screens when they
// are built.
namespace ludo::art::lobby::privatetable {

// "Private/Chip", "Private/ChipOn", "Private/Key", "Private/CodePlate", "Private/Lock",
// "Private/Backspace".
// Safe to call more than once.
void RegisterPrivateArt();

}  // namespace ludo::art::lobby::privatetable
