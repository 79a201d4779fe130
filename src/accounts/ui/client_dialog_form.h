#pragma once
// The client choosers. Client_Dialog_Form lists one row per client number (name and number in
// pairs) for the entry dialogs, the client name window and the journal filter;
// Client_Seul_Dialog_Form lists the clients alone for the journal filter. Both read the list
// again at each opening, select the row chosen last time, filter as the name line is typed
// (the typed text is matched as text, so an apostrophe is just a character), and report through
// Choisi() and the chosen row's values after closing.

#include "accounts/comptes_clients.h"

#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

class Choix_Client_Form : public QDialog
{
    Q_OBJECT
public:
    bool Choisi() const { return m_choisi; }
    int Client_ID() const { return m_clientId; }
    QString Nom() const { return m_nom; }

    QLabel *Titre_Label = nullptr;
    QLineEdit *Nom_Edit = nullptr;
    QTableView *Grille = nullptr;
    QPushButton *OK_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;

    // Rows shown now (after the name filter).
    int Nombre_Lignes() const;

protected:
    Choix_Client_Form(QSqlDatabase db, bool avecNumeros, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void done(int resultat) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Fills the list again; a read error leaves it empty. Other choosers (sub-resellers) read
    // their own rows.
    virtual void Lire();
    void Ajouter_Ligne(int id, const QString &nom, const QString &numero = QString());

    bool m_avecNumeros;
    QString m_numeroTel;

private:
    void Choisir();
    void Selectionner(int rangee);

    QSqlDatabase m_db;
    QStandardItemModel *m_modele = nullptr;
    QSortFilterProxyModel *m_filtre = nullptr;
    bool m_choisi = false;
    int m_clientId = 0;
    QString m_nom;
};

class Client_Dialog_Form : public Choix_Client_Form
{
    Q_OBJECT
public:
    explicit Client_Dialog_Form(QSqlDatabase db, QWidget *parent = nullptr)
        : Choix_Client_Form(db, true, parent)
    {
        setObjectName(QStringLiteral("Client_Dialog_Form"));
    }
    QString Numero_Tel() const { return m_numeroTel; }
    // The number in pairs ("06 12 34 56 78").
    QString Numero_Espace() const;
};

class Client_Seul_Dialog_Form : public Choix_Client_Form
{
    Q_OBJECT
public:
    explicit Client_Seul_Dialog_Form(QSqlDatabase db, QWidget *parent = nullptr)
        : Choix_Client_Form(db, false, parent)
    {
        setObjectName(QStringLiteral("Client_Seul_Dialog_Form"));
    }
};
