#include "support/loosefamily.h"

#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"

#include <QBuffer>

namespace {

const char LooseFamily[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<configuration name="loose">
  <root-item>configuration</root-item>
  <routing-matrix>false</routing-matrix>
  <tree-item-properties><name>C</name><xml-tag>configuration</xml-tag><type>void</type></tree-item-properties>
  <tree-item-properties><name>D</name><xml-tag>device</xml-tag><type>void</type></tree-item-properties>
  <tree-item-properties><name>O</name><xml-tag>output</xml-tag><type>void</type></tree-item-properties>
  <tree-item-properties><name>F</name><xml-tag>filter</xml-tag><type>void</type></tree-item-properties>
  <tree-item-properties><name>E</name><xml-tag>eq</xml-tag><type>void</type></tree-item-properties>
  <tree-item-properties><name>X</name><xml-tag>crossover-fir</xml-tag><type>void</type></tree-item-properties>
  <tree-item-properties><name>R</name><xml-tag>samplerate</xml-tag><type>QString</type></tree-item-properties>
  <tree-item-properties><name>FT</name><xml-tag>filtertype</xml-tag><type>int</type></tree-item-properties>
  <tree-item-properties><name>CH</name><xml-tag>characteristic</xml-tag><type>int</type></tree-item-properties>
  <tree-item-properties><name>OR</name><xml-tag>order</xml-tag><type>int</type></tree-item-properties>
  <tree-item-properties><name>ET</name><xml-tag>eqtype</xml-tag><type>int</type></tree-item-properties>
  <tree-item-properties><name>FR</name><xml-tag>frequency</xml-tag><type>QString</type></tree-item-properties>
  <tree-item-properties><name>G</name><xml-tag>gain</xml-tag><type>QString</type></tree-item-properties>
  <tree-item-properties><name>Q</name><xml-tag>quality</xml-tag><type>QString</type></tree-item-properties>
  <tree-item-properties><name>A</name><xml-tag>active</xml-tag><type>bool</type></tree-item-properties>
  <tree-item-properties><name>IW</name><xml-tag>ir-windowing</xml-tag><type>int</type></tree-item-properties>
  <tree-item-properties><name>T</name><xml-tag>taps</xml-tag><type>int</type></tree-item-properties>
  <tree-item-properties><name>S</name><xml-tag>smoothing-oct-fraction</xml-tag><type>int</type></tree-item-properties>
  <tree-item-properties><name>TD</name><xml-tag>target-delay</xml-tag><type>double</type></tree-item-properties>
  <tree-item-properties><name>TS</name><xml-tag>target-spl</xml-tag><type>double</type></tree-item-properties>
  <tree-item-properties><name>EM</name><xml-tag>equalize-measurement</xml-tag><type>bool</type></tree-item-properties>
  <tree-item-properties><name>LP</name><xml-tag>low-pass-only</xml-tag><type>bool</type></tree-item-properties>
  <tree-item-properties><name>UO</name><xml-tag>use-optimizer</xml-tag><type>bool</type></tree-item-properties>
  <family><parent>configuration</parent><child><xml-tag>device</xml-tag></child></family>
  <family><parent>device</parent>
    <child><xml-tag>samplerate</xml-tag></child>
    <child><xml-tag>output</xml-tag></child>
  </family>
  <family><parent>output</parent>
    <child><xml-tag>filter</xml-tag></child>
    <child><xml-tag>eq</xml-tag><min-elements>1</min-elements><max-elements>20</max-elements></child>
    <child><xml-tag>crossover-fir</xml-tag></child>
  </family>
  <family><parent>filter</parent>
    <child><xml-tag>frequency</xml-tag></child>
    <child><xml-tag>filtertype</xml-tag></child>
    <child><xml-tag>characteristic</xml-tag></child>
    <child><xml-tag>order</xml-tag></child>
    <child><xml-tag>active</xml-tag></child>
  </family>
  <family><parent>eq</parent>
    <child><xml-tag>eqtype</xml-tag></child>
    <child><xml-tag>frequency</xml-tag></child>
    <child><xml-tag>gain</xml-tag></child>
    <child><xml-tag>quality</xml-tag></child>
    <child><xml-tag>active</xml-tag></child>
  </family>
  <family><parent>crossover-fir</parent>
    <child><xml-tag>ir-windowing</xml-tag></child>
    <child><xml-tag>taps</xml-tag></child>
    <child><xml-tag>smoothing-oct-fraction</xml-tag></child>
    <child><xml-tag>target-delay</xml-tag></child>
    <child><xml-tag>target-spl</xml-tag></child>
    <child><xml-tag>equalize-measurement</xml-tag></child>
    <child><xml-tag>low-pass-only</xml-tag></child>
    <child><xml-tag>use-optimizer</xml-tag></child>
  </family>
</configuration>)";

} // namespace

void readLooseFamily(Zan::PresetDescription *description)
{
    QBuffer buffer;
    buffer.setData(LooseFamily);
    buffer.open(QIODevice::ReadOnly);
    Zan::PresetDescriptionXmlReader().read(&buffer, description);
}
