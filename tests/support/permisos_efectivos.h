#pragma once
// File modes that bind the test even when it runs as root: for as long as it lives, the calling
// thread (and the threads it starts meanwhile) lose the capabilities that let the superuser write
// a read-only file or folder. Without root nothing changes: the modes bind already. `activo()` is
// false when the modes still do not bind (the capabilities could not be dropped); the test then
// skips what needs them.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class PermisosEfectivos {
public:
    PermisosEfectivos()
    {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &cabecera_, datos_) != 0)
            return;
        antes_ = datos_[0].effective;
        datos_[0].effective &= ~(bit(CAP_DAC_OVERRIDE) | bit(CAP_DAC_READ_SEARCH) | bit(CAP_FOWNER));
        bajados_ = ::syscall(SYS_capset, &cabecera_, datos_) == 0;
    }
    ~PermisosEfectivos()
    {
        if (!bajados_)
            return;
        datos_[0].effective = antes_;
        ::syscall(SYS_capset, &cabecera_, datos_);
    }
    PermisosEfectivos(const PermisosEfectivos&) = delete;
    PermisosEfectivos& operator=(const PermisosEfectivos&) = delete;

    bool activo() const { return ::geteuid() != 0 || bajados_; }

private:
    static unsigned bit(int capacidad) { return 1u << capacidad; }

    __user_cap_header_struct cabecera_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct datos_[2]{};
    unsigned antes_ = 0;
    bool bajados_ = false;
};
