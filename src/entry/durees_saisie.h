#pragma once
// Intervals of the entry windows' timers; tests shorten them.

struct Durees_Saisie
{
    int Enter = 200;        // after Enter or Down in the number field, "+" opens the number display
    // Fast-input guard: a number completed within this time of its second key is discarded.
    // The eight keys after the second take a practised clerk about 1 s (130 ms a key); a
    // scanner, a paste or a key-sending tool takes under 0.35 s (40 ms a key or less).
    int Garde_Saisie = 500;
};
