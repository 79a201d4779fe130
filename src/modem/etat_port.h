#pragma once
// What a link's complete replies are for: nobody, the transfer dialogue, or a consultation
// (balance and health readings).

enum class Etat_Port {
    Libre = 0,
    Flexy = 1,
    Consultation = 2,
};
