#pragma once

#include "payroll_run/payrollrunengine.h"
#include "payroll_run/runengine.h"

#include <QString>

// The retro and projected-tax runs: the employees of a list, an initialising call, one call per
// employee and a finalising call, the whole run one transaction under the run's own lock. Neither
// changes a period flag; what they change of the half's pay marks it as any change does, and after
// the run stillChanged() names everyone the half still has to process again.
class PeriodRunEngine : public RunEngine {
public:
    ~PeriodRunEngine() override;

    void begin() override;
    bool step() override;
    void finish() override;
    void abort() override;

    // The status line while the employees are processed and while the run is finalised.
    virtual QString processingText() const = 0;
    virtual QString finalizingText() const = 0;

protected:
    // Reads the list of sp_GetProcessEmployees for a group and company.
    int loadList(const QString &group, const QString &company);
    virtual QString lockName() const = 0;
    virtual QString lockCaption() const = 0;
    virtual void initialize() = 0;
    virtual void process(const clsProcessEmployee &employee) = 0;
    virtual void finalize() = 0;
    // The company whose half the run works in ('' on a site of one company).
    virtual QString companyKey() const = 0;
};

// The retro run: the employees of every group (ProcessOnce 1) or of group "R", of the selected
// company on a multi-company site; each paid his retro on the company's retro date.
class RetroRunEngine : public PeriodRunEngine {
public:
    // From the session: the retro date as the company profile holds it, the active half's date.
    RetroRunEngine();
    RetroRunEngine(QString retroApply, QString halfDate, bool allGroups, QString company);

    int load() override;
    QString processingText() const override { return QStringLiteral("Processing..."); }
    QString finalizingText() const override { return QStringLiteral("Finalizing process procedures..."); }
    // The group the run takes: "*" for every group.
    QString group() const { return m_allGroups ? QStringLiteral("*") : QStringLiteral("R"); }
    // The finalise's warning (the half was processed before the retro); empty when none.
    QString warning() const { return m_warning; }

protected:
    QString lockName() const override { return QStringLiteral("RETRO"); }
    QString lockCaption() const override { return QStringLiteral("Retro processing"); }
    void initialize() override;
    void process(const clsProcessEmployee &employee) override;
    void finalize() override;
    QString companyKey() const override { return m_company; }

private:
    QString m_retroApply;
    QString m_halfDate;
    bool m_allGroups = false;
    QString m_company;
    QString m_warning;
};

// The projected-tax run: the employees of group "R" (of the selected company on a multi-company
// site), each with the regular run's first 54 arguments, the employee date the period date.
class ProjectedTaxRunEngine : public PeriodRunEngine {
public:
    explicit ProjectedTaxRunEngine(RunSettings settings);

    int load() override;
    QString processingText() const override { return QStringLiteral("Processing projected tax..."); }
    QString finalizingText() const override { return QStringLiteral("Finalizing tax processing procedures..."); }

    // The 54 arguments of an employee.
    db::Values taxArguments(const clsProcessEmployee &employee) const;

protected:
    QString lockName() const override { return QStringLiteral("PROJTAX"); }
    QString lockCaption() const override { return QStringLiteral("Projected tax processing"); }
    void initialize() override;
    void process(const clsProcessEmployee &employee) override;
    void finalize() override;
    QString companyKey() const override { return m_settings.company; }

private:
    RunSettings m_settings;
};
