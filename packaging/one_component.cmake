# Read by cpack after its configuration: ERP_PACKAGE_COMPONENT in the environment names the one
# package this run makes, so that the three can be made side by side.
if(DEFINED ENV{ERP_PACKAGE_COMPONENT})
    set(CPACK_COMPONENTS_ALL $ENV{ERP_PACKAGE_COMPONENT})
endif()
