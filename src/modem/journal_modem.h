#pragma once
// The day log of one link: a plain text file per link and day in the program folder's
// "Log Gros", named after the operator and the date in its SQL literal form (Djezzy_'2024-06-13'),
// without extension. Each line is appended to the file as it is written, so a crash loses none;
// a line written after midnight goes to the new day's file. PINs are masked on the way in.

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <functional>

class Masque_Pins;

// "Djezzy_'2024-06-13'"
QString Nom_Fichier_Journal(const QString &operateur, const QDate &date);

class Journal_Modem
{
public:
    using Horloge = std::function<QDateTime()>;

    Journal_Modem(const QString &operateur, const QString &dossier_programme, const Masque_Pins *masque);

    void Ajouter(const QString &ligne);
    // The file of the given day.
    QString Chemin(const QDate &date) const;
    void Definir_Horloge(Horloge horloge) { m_horloge = std::move(horloge); }

private:
    QString m_operateur;
    QString m_dossier;
    const Masque_Pins *m_masque;
    Horloge m_horloge;
    QFile m_fichier;
    QDate m_date_fichier;
};
