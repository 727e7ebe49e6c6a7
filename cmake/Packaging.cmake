# Debian packages, as the ERP's desktops are deployed: `cpack -G DEB` in a build folder makes
#   libconsultapedidos  the library the host loads, its runtime and the grid's texts,
#   erphost             the host, with its menu entry, icon and manual page,
#   erpctl              the command-line tool, with its manual page and bash completion.
# Everything of ours that is not a command lives in one private folder, /usr/lib/<multiarch>/
# consultapedidos: the library, the two runtime libraries the host process and the library
# share, and the host's executable with the grid's texts beside it (the library looks for them
# in the host's folder). Programs find the libraries relative to themselves ($ORIGIN), so the
# installed tree works wherever it is unpacked.

set(ERP_PACKAGE_MAINTAINER "ConsultaPedidos maintainers <consultapedidos@example.com>"
    CACHE STRING "The Maintainer of the Debian packages (Name <address>)")

find_program(ERP_HELP2MAN help2man REQUIRED)
find_program(ERP_GZIP gzip REQUIRED)

set(ERP_LIB_DIR lib)
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(ERP_LIB_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
set(ERP_PRIVATE_DIR ${ERP_LIB_DIR}/consultapedidos)
set(ERP_DATA_DIR share/consultapedidos)
set(ERP_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ERP_PACKAGING_BINARY_DIR ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ERP_PACKAGING_BINARY_DIR})

set_target_properties(consultapedidos platform_core platform_db erphost PROPERTIES
    INSTALL_RPATH "$ORIGIN")
set_target_properties(erpctl PROPERTIES INSTALL_RPATH "$ORIGIN/../${ERP_PRIVATE_DIR}")

# erp_gzip(OUTPUT SOURCE): SOURCE compressed as Debian wants it, without a time stamp.
function(erp_gzip output source)
    add_custom_command(OUTPUT ${output}
        COMMAND ${ERP_GZIP} -9nc ${source} > ${output}
        DEPENDS ${source} VERBATIM)
endfunction()

# erp_manual_page(TARGET NAME): section 1 of TARGET's manual, made from its --help.
function(erp_manual_page target name)
    set(page ${ERP_PACKAGING_BINARY_DIR}/${target}.1)
    add_custom_command(OUTPUT ${page}
        COMMAND ${ERP_HELP2MAN} --no-info --no-discard-stderr --section=1
                --version-string=${PROJECT_VERSION} --name=${name} --output=${page}
                $<TARGET_FILE:${target}>
        DEPENDS ${target} VERBATIM)
    erp_gzip(${page}.gz ${page})
    install(FILES ${page}.gz DESTINATION share/man/man1 COMPONENT ${target})
endfunction()

# A symbolic link in the package, relative as Debian wants within /usr.
function(erp_install_link link_dir link_name target_path component)
    file(RELATIVE_PATH relative /usr/${link_dir} /usr/${target_path})
    set(link ${ERP_PACKAGING_BINARY_DIR}/${component}/${link_name})
    file(MAKE_DIRECTORY ${ERP_PACKAGING_BINARY_DIR}/${component})
    file(CREATE_LINK ${relative} ${link} SYMBOLIC)
    install(FILES ${link} DESTINATION ${link_dir} COMPONENT ${component})
endfunction()

# Each package's copyright and changelog, in its own documentation folder.
configure_file(${ERP_PACKAGING_DIR}/debian/changelog.in ${ERP_PACKAGING_BINARY_DIR}/changelog
               @ONLY)
erp_gzip(${ERP_PACKAGING_BINARY_DIR}/changelog.gz ${ERP_PACKAGING_BINARY_DIR}/changelog)
add_custom_target(erp_package_files ALL DEPENDS
    ${ERP_PACKAGING_BINARY_DIR}/changelog.gz
    ${ERP_PACKAGING_BINARY_DIR}/erphost.1.gz
    ${ERP_PACKAGING_BINARY_DIR}/erpctl.1.gz)
foreach(package libconsultapedidos erphost erpctl)
    install(FILES ${ERP_PACKAGING_DIR}/debian/copyright ${ERP_PACKAGING_BINARY_DIR}/changelog.gz
            DESTINATION share/doc/${package} COMPONENT ${package})
endforeach()

# libconsultapedidos
install(TARGETS consultapedidos platform_core platform_db
        LIBRARY DESTINATION ${ERP_PRIVATE_DIR} COMPONENT libconsultapedidos)
install(FILES ${ERP_GRID_TEXTS} DESTINATION ${ERP_DATA_DIR} COMPONENT libconsultapedidos)

# erphost
install(TARGETS erphost RUNTIME DESTINATION ${ERP_PRIVATE_DIR} COMPONENT erphost)
erp_install_link(bin erphost ${ERP_PRIVATE_DIR}/erphost erphost)
erp_install_link(${ERP_PRIVATE_DIR} traducaodevexpress.ini ${ERP_DATA_DIR}/traducaodevexpress.ini
                 erphost)
install(FILES ${PROJECT_SOURCE_DIR}/apps/host/erphost.desktop DESTINATION share/applications
        COMPONENT erphost)
install(FILES ${PROJECT_SOURCE_DIR}/apps/host/erphost.svg
        DESTINATION share/icons/hicolor/scalable/apps COMPONENT erphost)
erp_manual_page(erphost "shows the order query screen of the ERP")

# erpctl
install(TARGETS erpctl RUNTIME DESTINATION bin COMPONENT erpctl)
install(FILES ${PROJECT_SOURCE_DIR}/apps/erpctl/erpctl.bash-completion
        DESTINATION share/bash-completion/completions RENAME erpctl COMPONENT erpctl)
erp_manual_page(erpctl "the ERP's order query module from the command line")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME consultapedidos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ERP_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL libconsultapedidos erphost erpctl)
set(CPACK_PROJECT_CONFIG_FILE ${ERP_PACKAGING_DIR}/one_component.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE consultapedidos)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own runtime libraries, which dpkg-shlibdeps meets in the programs, come from
# libconsultapedidos: found here, they need no package of the machine's.
get_target_property(core_dir platform_core BINARY_DIR)
get_target_property(db_dir platform_db BINARY_DIR)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${core_dir} ${db_dir})
set(same_library "libconsultapedidos (= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_LIBCONSULTAPEDIDOS_PACKAGE_NAME libconsultapedidos)
set(CPACK_DEBIAN_LIBCONSULTAPEDIDOS_PACKAGE_SECTION libs)
# The library speaks the user's language in Qt's own dialogs with Qt's translations.
set(CPACK_DEBIAN_LIBCONSULTAPEDIDOS_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_COMPONENT_LIBCONSULTAPEDIDOS_DESCRIPTION
    "ERP order query module (Consulta de Pedidos), the library an ERP host loads
The order query screen of the ERP's client: a company's sales orders by
emission or invoicing date with their lines, totals and statuses, client
look-ups and export to a spreadsheet, with the ERP's search dialogs, SOAP
bindings and PIX client. It runs on a database folder or on a PostgreSQL
server. Its settings are read from $XDG_CONFIG_HOME/erp/erp-settings.ini,
else /etc/erp/erp-settings.ini, unless CONSULTAPEDIDOS_SETTINGS names a
file.")

set(CPACK_DEBIAN_ERPHOST_PACKAGE_NAME erphost)
set(CPACK_DEBIAN_ERPHOST_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_ERPHOST_PACKAGE_DEPENDS ${same_library})
set(CPACK_COMPONENT_ERPHOST_DESCRIPTION
    "ERP host showing the order query screen (Consulta de Pedidos)
Loads the order query library, hands it a connection to the ERP database and
shows its screen, from the desktop's menu or the command line. Without a
database named in the settings it opens a demo database made in the user's
data folder on first run.")

set(CPACK_DEBIAN_ERPCTL_PACKAGE_NAME erpctl)
set(CPACK_DEBIAN_ERPCTL_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_ERPCTL_PACKAGE_DEPENDS ${same_library})
set(CPACK_COMPONENT_ERPCTL_DESCRIPTION
    "command-line tool of the ERP order query module
Creates demo databases, runs SQL, lists orders as the order query screen
does (table, csv, json or xls), prints SOAP requests, builds and decodes PIX
payloads, and loads a database with many order query sessions at once.")

include(CPack)
