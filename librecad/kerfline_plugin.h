// The Kerfline command as a LibreCAD plug-in: one entry in the Plugins menu.
#pragma once

#include <QObject>

#include "qc_plugininterface.h"

class KerflinePlugin : public QObject, QC_PluginInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID LC_DocumentInterface_iid FILE "kerfline.json")
  Q_INTERFACES(QC_PluginInterface)

 public:
  KerflinePlugin();
  QString name() const override;
  PluginCapabilities getCapabilities() const override;
  void execComm(Document_Interface* doc, QWidget* parent, QString cmd) override;
};
