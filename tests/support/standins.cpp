/*
 * Registers a blank form in `host` for each program form it lacks, keeping the program's kind for
 * that name.
 */
#include "support/standins.h"

#include "main_window/forms.h"
#include "platform/ui/formhost.h"

void registerStandIns(ui::FormHost &host)
{
    ui::FormHost program(nullptr);
    registerForms(program);
    for (const QString &name : program.registeredForms()) {
        if (!host.isRegistered(name))
            host.registerForm(name, program.kindOf(name), [] { return new ui::Form; });
    }
}
