#pragma once
// Intervals of the entry windows' timers; tests shorten them.

struct Durees_Saisie
{
    int Enter = 200;        // after Enter or Down in the number field, "+" opens the number display
    int Garde_Saisie = 1200; // fast-input guard: a number typed faster than this is discarded
};
