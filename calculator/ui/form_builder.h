#pragma once
// One generic builder for every module panel: the declared form becomes widgets whose
// objectName is the field id, bound to the field store both ways.
#include <QWidget>
#include <functional>
#include <map>

#include "calculator/core/calculadora.h"
#include "theme.h"

namespace cx::ui {

// Makes the custom widget named by a block (row tables, catalogs, charts); nullptr if unknown.
using CustomFactory = std::function<QWidget*(Calculadora&, const std::string& kind, QWidget* parent)>;

class ModulePanel : public QWidget {
    Q_OBJECT
public:
    ModulePanel(Calculadora& calc, const ModuleDecl& decl, const CustomFactory& factory, QWidget* parent = nullptr);
    ~ModulePanel() override;
    const std::string& moduleKey() const { return m_key; }

private:
    QWidget* buildBlock(const BlockDecl& block, QWidget* parent);
    QWidget* buildField(const FieldDecl& field, QWidget* parent);
    QWidget* buildResult(const FieldDecl& field, QWidget* parent);
    QWidget* buildToolbar(const ModuleDecl& decl, QWidget* parent);
    void bindVisibility(const std::string& id, QWidget* w);
    void fieldChanged(const std::string& id);

    Calculadora& m_calc;
    std::string m_key;
    const CustomFactory& m_factory;
    int m_token = 0;
    std::multimap<std::string, std::function<void()>> m_updaters;
};

} // namespace cx::ui
