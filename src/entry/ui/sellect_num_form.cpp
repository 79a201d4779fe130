/*
 * Shows up to ten quick-pick numbers, read once from the program folder at construction, one row
 * per slot ID from 1 to 10, and lets the keyboard move a highlight over the filled entries. Keys
 * reach it through a hidden line edit that holds the focus; its event filter sends every press to
 * keyPressEvent, where Down and Up move the highlight and Enter confirms. m_selection is a 1-based
 * position in the entry list, not a slot number: Selection() maps it to the entry's slot ID, and
 * Valider copies that slot's number text and sets the chosen flag. Each showing clears the rows,
 * refills them and restarts on the first entry.
 */
#include "entry/ui/sellect_num_form.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// With ten rows from y 8, the tenth starts at 440 and ends at 480, above the buttons at y 508.
const int Hauteur_Rangee = 48;
}

Sellect_Num_Form::Sellect_Num_Form(const QString &dossierProgramme, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_entrees(Lire_Numeros_Rapides(dossierProgramme))
{
    setObjectName(QStringLiteral("Sellect_Num_Form"));
    setFixedSize(396, 552);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    m_normal = QFont(QStringLiteral("Tahoma"));
    m_normal.setPixelSize(16);
    m_selectionnee = QFont(QStringLiteral("Tahoma"));
    m_selectionnee.setPixelSize(19);
    m_selectionnee.setBold(true);

    for (int i = 0; i < 10; ++i) {
        const int y = 8 + i * Hauteur_Rangee;
        const QString n = QString::number(i + 1);
        Image[i] = new QLabel(QStringLiteral("►"), this);
        Image[i]->setObjectName(QStringLiteral("Image") + n);
        Image[i]->setGeometry(6, y, 24, Hauteur_Rangee - 8);
        Image[i]->setStyleSheet(QStringLiteral("color: lime; font-size: 20px;"));
        Num_Label[i] = new QLabel(this);
        Num_Label[i]->setObjectName(QStringLiteral("Num_Label") + n);
        Num_Label[i]->setGeometry(34, y, 170, Hauteur_Rangee - 8);
        Nom_Label[i] = new QLabel(this);
        Nom_Label[i]->setObjectName(QStringLiteral("Nom_Label") + n);
        Nom_Label[i]->setGeometry(208, y, 140, Hauteur_Rangee - 8);
        ID_Label[i] = new QLabel(this);
        ID_Label[i]->setObjectName(QStringLiteral("ID_Label") + n);
        ID_Label[i]->setGeometry(350, y, 36, Hauteur_Rangee - 8);
        ID_Label[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    Valider_Button = new QPushButton(QStringLiteral("Valider"), this);
    Valider_Button->setObjectName(QStringLiteral("Valider_Button"));
    Valider_Button->setDefault(true);
    Valider_Button->setGeometry(208, 508, 86, 32);
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler_Button->setObjectName(QStringLiteral("Annuler_Button"));
    Annuler_Button->setGeometry(300, 508, 86, 32);
    Cache_Edit = new QLineEdit(this);
    Cache_Edit->setObjectName(QStringLiteral("Cache_Edit"));
    // Placed at y -100, outside the window, so it can hold the focus and take keys without being
    // seen.
    Cache_Edit->setGeometry(0, -100, 40, 20);

    connect(Valider_Button, &QPushButton::clicked, this, &Sellect_Num_Form::Valider);
    connect(Annuler_Button, &QPushButton::clicked, this, &QDialog::reject);
    Cache_Edit->installEventFilter(this);
}

void Sellect_Num_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_choisi = false;
    Cache_Edit->clear();
    Cache_Edit->setFocus();
    // 0 means there is no entry; otherwise the highlight starts on the first entry in file order.
    m_selection = m_entrees.isEmpty() ? 0 : 1;
    for (int i = 0; i < 10; ++i) {
        Num_Label[i]->clear();
        Nom_Label[i]->clear();
        ID_Label[i]->clear();
    }
    for (const Numero_Rapide &e : m_entrees) {
        // The entry's ID picks its row, so IDs must run from 1 to 10; e.g. an entry with ID 4
        // fills the fourth row whatever its place in the list.
        const int i = e.ID - 1;
        Num_Label[i]->setText(e.Num);
        Nom_Label[i]->setText(e.Nom);
        ID_Label[i]->setText(QString::number(e.ID));
    }
    Afficher_Selection();
}

int Sellect_Num_Form::Selection() const
{
    // E.g. with entries of IDs 2 and 5, m_selection 2 gives slot 5; 0 or an out-of-range value
    // gives 0, which matches no row.
    return (m_selection >= 1 && m_selection <= m_entrees.size()) ? m_entrees.at(m_selection - 1).ID : 0;
}

void Sellect_Num_Form::Afficher_Selection()
{
    // A slot left empty in the file is skipped: the selection only visits filled slots.
    const int slot = Selection();
    for (int i = 0; i < 10; ++i) {
        const bool choisi = i + 1 == slot;
        Image[i]->setVisible(choisi);
        for (QLabel *l : {Num_Label[i], Nom_Label[i], ID_Label[i]}) {
            l->setFont(choisi ? m_selectionnee : m_normal);
            l->setStyleSheet(choisi ? QStringLiteral("color: lime;") : QStringLiteral("color: white;"));
        }
    }
}

void Sellect_Num_Form::Descendre()
{
    if (m_entrees.isEmpty())
        return;
    // Wraps past the last entry to the first; e.g. with 3 entries, position 3 goes to 1.
    ++m_selection;
    if (m_selection > m_entrees.size())
        m_selection = 1;
    Afficher_Selection();
}

void Sellect_Num_Form::Monter()
{
    if (m_entrees.isEmpty())
        return;
    // Wraps below the first entry to the last, e.g. from 1 to 3 when there are 3 entries.
    --m_selection;
    if (m_selection < 1)
        m_selection = int(m_entrees.size());
    Afficher_Selection();
}

void Sellect_Num_Form::Valider()
{
    // With no entries the window still closes as accepted, but m_choisi stays false, so the caller
    // sees no choice.
    if (m_selection >= 1 && m_selection <= m_entrees.size()) {
        // The number is taken from the row's label, that is, as shown.
        m_numeroChoisi = Num_Label[m_entrees.at(m_selection - 1).ID - 1]->text();
        m_choisi = true;
    }
    accept();
}

bool Sellect_Num_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Cache_Edit && event->type() == QEvent::KeyPress) {
        // Every key typed into the hidden field is consumed and routed to keyPressEvent, so the
        // field never gets any text.
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Sellect_Num_Form::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        Descendre();
        break;
    case Qt::Key_Up:
        Monter();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Valider();
        break;
    default:
        break; // Escape and every other key leave the window open
    }
}
