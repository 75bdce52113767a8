#pragma once
// One generic builder for every module panel: the declared form becomes widgets whose
// objectName is the field id, bound to the field store both ways.
#include <QWidget>
#include <functional>
#include <map>

#include "calculator/core/calculadora.h"
#include "common/ui/theme.h"

namespace cx::ui {

class ModulePanel : public QWidget {
    Q_OBJECT
public:
    ModulePanel(Calculadora& calc, const ModuleDecl& decl, QWidget* parent = nullptr);
    ~ModulePanel() override;
    const std::string& moduleKey() const { return m_key; }

private:
    QWidget* buildBlock(const BlockDecl& block, QWidget* parent);
    QWidget* buildTyped(const BlockDecl& block, QWidget* parent);
    QWidget* buildTabs(const BlockDecl& block, QWidget* parent);
    QWidget* buildField(const FieldDecl& field, QWidget* parent);
    QWidget* buildResult(const FieldDecl& field, QWidget* parent);
    QWidget* buildToolbar(const ModuleDecl& decl, QWidget* parent);
    void bindVisibility(const std::string& id, QWidget* w);
    void fieldChanged(const std::string& id);

    Calculadora& m_calc;
    std::string m_key;
    int m_token = 0;
    std::multimap<std::string, std::function<void()>> m_updaters;
};

}  // namespace cx::ui
