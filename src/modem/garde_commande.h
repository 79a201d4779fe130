#pragma once
// The one guard for text that a sender places inside an AT command: a USSD code typed in the
// console, names and document numbers of an activation answer, an SMS text, a PIN or request
// read from a settings file. Such text must not be able to end the command or start another, so
// a double quote, CR, LF, Ctrl-Z or ESC in it is refused before anything is written. Every
// sender calls it on the inner text and shows the returned sentence to the user.

#include <QString>

// Empty when the text may be placed inside a command; otherwise the French refusal to show.
QString Refus_Texte_Commande(const QString &texte);
