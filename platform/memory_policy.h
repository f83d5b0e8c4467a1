#pragma once

// Keeps the memory of one large job for the next. Converting and drawing a
// sheet of many thousand parts works in tens of megabytes; by default the C
// library hands such memory back after each job, or not, depending on the
// sizes that happened to come before, and the next job then takes it again
// page by page. Called once, at the start of the program.
void KeepWorkingMemoryBetweenJobs();
