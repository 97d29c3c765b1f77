#pragma once
// What a map viewer calls on its data layer toolbox (element k of Module1's DataToolboxes).
namespace vorda {

class DataToolbox {
public:
    virtual ~DataToolbox() = default;
    // The toolbox's view-group index: its viewer is ViewerWindows[MI], its value picker ListSelectors[MI].
    virtual int MI() const = 0;
    virtual void setMI(int k) = 0;
};

}  // namespace vorda
