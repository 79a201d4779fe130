/*
 * Returns a French refusal naming the first forbidden character found in the text, or an empty
 * string when there is none. A text holding several forbidden characters reports only the earliest
 * one.
 */
#include "modem/garde_commande.h"

QString Refus_Texte_Commande(const QString &texte)
{
    // The text itself is not repeated: it may hold a PIN.
    for (QChar c : texte) {
        QString nom;
        switch (c.unicode()) {
        case '"': nom = QStringLiteral("un guillemet (\")"); break;
        case '\r': nom = QStringLiteral("un retour chariot"); break;
        case '\n': nom = QStringLiteral("un saut de ligne"); break;
        case 0x1A: nom = QStringLiteral("un caractère Ctrl-Z"); break;
        case 0x1B: nom = QStringLiteral("un caractère Échap"); break;
        // Every other character passes, including control bytes not listed above.
        default: continue;
        }
        return QStringLiteral("Le texte à envoyer à l'appareil contient %1, "
                              "qui est interdit dans une commande. Corrigez le texte puis recommencez!")
            .arg(nom);
    }
    return QString();
}
