namespace scenes { void BuildColorPath() {} }
