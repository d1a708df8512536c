#pragma once

// Lets the heap of the main thread grow by 64 MiB of address space at once, asks the system to
// back that space with huge pages, and keeps memory the program frees for its next allocations.
// A user's readings and every view built from them are megabytes of arrays that live for one
// download; the first write to each 4 KiB page of fresh memory is a page fault, and on a virtual
// machine a fault costs microseconds: the faults of one download cost nearly as much as all its
// other work. A huge page is one fault for 2 MiB. Memory that already exists is left as it is;
// where the system gives no huge pages, nothing changes but the reserve and the keeping.
// Call it first thing in main, before any thread starts.
void HeapHugePagesReserve();
