#pragma once

#include "platform/ui/form.h"
#include "platform/ui/formhost.h"

#include <QStringList>

class QLabel;

// The window of a form that is not built yet: its caption and "This window is not available yet.",
// with the properties it was opened with (the host keeps them, as for every form). The real form,
// registered later under the same name, takes its place.
class PlaceholderForm : public ui::Form {
    Q_OBJECT

public:
    PlaceholderForm(const QString &caption, QStringList shownProperties, bool showsCallerOnClose = false,
                    QWidget *parent = nullptr);
    void formLoad() override;
    void formUnload() override;

    static QString notAvailableText();

private:
    QStringList m_shownProperties;
    bool m_showsCallerOnClose = false;
    QLabel *m_properties;
};

// Registers a placeholder under the name of every form that the commands open and that is not
// built yet, each as the kind of window that form is; a name already registered keeps its form.
void registerPlaceholderForms(ui::FormHost &host);

