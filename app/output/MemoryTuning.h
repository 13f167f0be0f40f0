#pragma once

// Lets the allocator keep memory the program frees for its next pictures instead of handing it
// back to the system at once. Charts drop their pictures when they leave the screen or have been
// exported, and the next chart asks for pictures of the same size straight away; returning the
// memory in between makes every new picture start with a page fault per 4 KB. Peak use does not
// grow: memory is only kept, never taken beyond what was needed before.
void KeepFreedMemoryForPictures();

// Hands the memory the allocator keeps for pictures back to the system, after a task (an export)
// that made and dropped far more pictures and charts than the screen needs.
void GiveBackFreedMemory();
