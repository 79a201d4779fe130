#pragma once

// Fixes the process's time zone to the machine's, read once. Without TZ the C library looks at
// /etc/localtime again at every local time Qt asks for (a file status call each time, some
// fifty for each transfer). Call first thing in main(); a TZ set by the user is kept.
void Figer_Fuseau_Horaire();
