// A parameter tree to and from an XML document: one element per parameter, named by its safe
// name, groups as elements holding their members. Writing updates what the document already
// holds in place and appends what it lacks; reading changes only parameters it finds.
#pragma once

#include "gui/parameter.h"
#include "gui/xml.h"

// Under node: find or append the parameter's element and store its value text (members, for a
// group). Unsavable parameters are left out. Logs the verbose "creating group", "group" and
// "end group" lines of module "ofXml".
void writeParameterXml(ofXml& node, const ofAbstractParameter& parameter);
// Under node: find the parameter's element and assign the value its text reads as, through the
// parameter's setter. A missing element leaves the parameter as it is.
void readParameterXml(const ofXml& node, ofAbstractParameter& parameter);
