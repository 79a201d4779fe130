#pragma once
// Unsolicited result codes: lines a GSM device sends of its own accord at any moment (an
// incoming call, a new SMS, a registration or signal change). They answer no command, so they
// must never reach a dialogue step as if the operator or the device had answered it.
//
// The filter sits in front of the reader's buffer. It looks at each line as its bytes arrive:
// a line that may still turn out to be such a code is held back until its line end; a code is
// then dropped (and handed out for the trace), anything else is released. A line that plainly
// is not one passes at once, so replies are not delayed. Pure: no I/O, no timer.

#include <QByteArray>
#include <QList>
#include <QString>

// Whether a whole line (without its line end) is an unsolicited code. A signal or battery
// report is one unless it answers the command just written ("AT+CSQ", "AT+CBC").
bool Est_Non_Sollicite(const QByteArray &ligne, const QString &derniere_commande);

class Filtre_Non_Sollicites
{
public:
    struct Sortie
    {
        QByteArray octets;             // what the reader receives
        QList<QByteArray> non_sollicites; // the codes dropped, for the trace
    };

    Sortie Filtrer(const QByteArray &octets, const QString &derniere_commande);

private:
    QByteArray m_ligne;          // the start of the current line, held back
    bool m_libre = false;        // the current line was released: its bytes pass
    bool m_fin_retiree = false;  // a code was dropped at CR: its LF goes with it
};
