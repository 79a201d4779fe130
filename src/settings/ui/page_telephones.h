#pragma once
// The "Téléphones" page of the settings: the ports list (stable name, maker and model, answers
// AT, whose SIM, which operator uses it), "Tester" that asks each free port AT and its SIM's
// network, and "Assistant de démarrage…" that runs the first-start assistant again.

#include "settings/telephones_boutique.h"

#include <QSqlDatabase>
#include <QWidget>

#include <functional>

class QPushButton;
class Table_Telephones;

class Page_Telephones : public QWidget
{
    Q_OBJECT
public:
    Page_Telephones(const QString &dossier_programme, QSqlDatabase db, QWidget *parent = nullptr);

    // See TAssistant_Demarrage_Form::Definir_Liberation.
    void Definir_Liberation(std::function<QString(const QString &peripherique)> liberer) { m_liberer = std::move(liberer); }
    // Run after the assistant wrote its choices (the dialog reloads its controls).
    void Definir_Apres_Assistant(std::function<void()> apres) { m_apres = std::move(apres); }

    // Lists the ports untested, each operator's current port marked.
    void Charger(const Par_Operateur<int> &affectation);
    void Tester();
    const QList<Telephone_Trouve> &Telephones() const { return m_telephones; }

    Table_Telephones *Table = nullptr;
    QPushButton *Tester_Button = nullptr;
    QPushButton *Assistant_Button = nullptr;

private:
    QString m_dossier;
    QSqlDatabase m_db;
    QList<Telephone_Trouve> m_telephones;
    Par_Operateur<int> m_affectation;
    std::function<QString(const QString &)> m_liberer;
    std::function<void()> m_apres;
};
